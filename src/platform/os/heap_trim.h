// Gives the pages of freed heap memory back to the system. Pictures are large allocations that are
// often freed together; left alone, the allocator keeps their pages for later and the process
// stays as large as it was at its busiest.
#pragma once

namespace vardex::platform::os {

// Returns the free pages of every heap arena (a no-op where the C library cannot).
void ReturnFreedHeapPages();

}  // namespace vardex::platform::os
