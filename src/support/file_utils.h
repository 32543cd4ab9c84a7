// Small file-system services.
#pragma once

// 1 when the file may be written: its folder is writable and the file either does not exist yet or
// opens for writing and carries a write permission. The test opens an existing file without
// truncating or creating anything, so its content stays as it is. Else 0.
int IsFileWritable(const char* path);
