// How the program's heap takes memory from the system. Reading a log fills tens of
// megabytes of indexes; every fresh 4 KiB page costs a fault when first touched, which on
// a virtual machine is dearer still. With large (2 MiB) pages one fault serves 512 pages.
#pragma once

namespace platform {

// Asks for large pages for the heap from here on: the heap grows by a large step of
// address space at a time (only what is touched becomes resident), keeps what it has
// rather than giving its top back and taking it again, serves large blocks itself, and
// its range is marked for transparent huge pages. Only advice: where the system gives no
// large pages the heap works as before. Call once, early at start-up; later calls do
// nothing.
void preferLargeHeapPages();

} // namespace platform
