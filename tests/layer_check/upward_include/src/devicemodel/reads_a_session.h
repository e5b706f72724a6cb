// A fixture for the layer check: devicemodel reaching up into session must fail.
#pragma once

#include "devicemodel/own_layer.h"
#include "session/above.h"
