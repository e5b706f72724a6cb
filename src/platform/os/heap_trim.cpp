/*
 * Releases free heap pages through glibc's malloc_trim; elsewhere the call does nothing.
 */
#include "platform/os/heap_trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vardex::platform::os {

void ReturnFreedHeapPages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace vardex::platform::os
