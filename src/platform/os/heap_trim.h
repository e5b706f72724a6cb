// Gives the pages of freed heap memory back to the system. A dialog's pictures are large
// allocations that are freed together when it closes; left alone, the allocator keeps their pages
// for later and the process stays as large as it was at its busiest.
#pragma once

namespace vardex::platform::os {

// Returns the free pages of every heap arena (a no-op where the C library cannot).
void ReturnFreedHeapPages();

}  // namespace vardex::platform::os
