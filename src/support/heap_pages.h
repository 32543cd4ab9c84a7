// The pages of the C library's heap.
#pragma once

// Hands the pages of the C library's free heap blocks back to the system. Freeing a large
// structure of many blocks leaves most of its pages resident (blocks between live ones are not
// returned); a run calls this between a structure it has freed and the next large one it builds,
// whose blocks then take pages afresh instead of standing beside the held ones.
void ReleaseFreeHeapPages();
