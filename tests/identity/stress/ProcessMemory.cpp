/*
 * Takes a snapshot of the process from Linux's /proc and the allocation counter, as plain numbers
 * that a caller can subtract or print.
 */
#include "ProcessMemory.h"

#include "AllocationCounter.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// Skips names starting with a dot, so "." and ".." don't count; a folder that cannot be opened
// gives 0.
int countEntries (const char* folder)
{
    int count = 0;
    if (auto* dir = opendir (folder))
    {
        while (auto* entry = readdir (dir))
            count += entry->d_name[0] != '.' ? 1 : 0;
        closedir (dir);
    }
    return count;
}
} // namespace

ProcessMemory ProcessMemory::now()
{
    ProcessMemory m;

    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    // statm counts in pages: 2560 resident pages of 4096 bytes give 10485760.
    m.residentBytes = (int64_t) resident * sysconf (_SC_PAGESIZE);

    m.heapBytes = AllocationCounter::liveBytes();
    m.liveBlocks = AllocationCounter::liveBlocks();
    m.threads = countEntries ("/proc/self/task");
    m.openFiles = countEntries ("/proc/self/fd") - 1; // the listing's own
    return m;
}

std::string ProcessMemory::describe() const
{
    std::ostringstream s;
    // Integer division drops the remainder, so 2047 bytes print as 1 KiB.
    s << "resident " << residentBytes / 1024 << " KiB, heap " << heapBytes / 1024 << " KiB in " << liveBlocks
      << " blocks, " << threads << " threads, " << openFiles << " open files";
    return s.str();
}
