// Inside the Windows side of the platform: reads into a fresh image buffer
// whose pages a helper on a second core is making (PagesAhead,
// platform/windows/files.cpp). The reader claims the buffer from its start,
// the helper from its end; a read waits only while the helper is writing
// into the part it is about to fill.
#pragma once

#include <cstddef>

namespace dnt::win {

// Called before a read into [at, at + n): claims that part of a buffer whose
// pages a helper is making, waiting while the helper writes into it; at once
// for any other memory.
void waitForPages(const char* at, size_t n);

}  // namespace dnt::win
