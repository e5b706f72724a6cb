// Three-way merge of host models: the user's edits on top of what the keyboard holds now, when
// another program changed the keyboard while the user was editing.
#pragma once

#include "hostmodel/host_model.h"

namespace vardex::hostmodel {

// base: the model as last read from (or written to) the keyboard; mine: base plus the user's
// edits; theirs: the keyboard's configuration read now. The result is theirs with every key
// record (and its text) that the user changed taken from mine, and mine's macro library when the
// user changed the macros, else theirs'. The flags that widen the next write are mine's.
HostModel MergeEdits(const HostModel& base, const HostModel& mine, const HostModel& theirs);

}  // namespace vardex::hostmodel
