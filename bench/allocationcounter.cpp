// Allocator hooks for the benchmarks that count heap allocations: every malloc, calloc, realloc
// and aligned allocation of the program (Qt's included) goes through here to glibc's own. Builds
// with a sanitizer keep the sanitizer's allocator and count nothing (-1).

#include "benchsupport.h"

#include <cstddef>

#ifndef VORLIX_COUNT_ALLOCATIONS

long VorlixBench::allocationCount()
{
    return -1;
}

#else

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}

namespace {
thread_local long t_allocations = 0;
}

long VorlixBench::allocationCount()
{
    return t_allocations;
}

extern "C" {

void *malloc(size_t size)
{
    ++t_allocations;
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    ++t_allocations;
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size)
{
    ++t_allocations;
    return __libc_realloc(pointer, size);
}

void free(void *pointer)
{
    __libc_free(pointer);
}

void *memalign(size_t alignment, size_t size)
{
    ++t_allocations;
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    ++t_allocations;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **pointer, size_t alignment, size_t size)
{
    ++t_allocations;
    *pointer = __libc_memalign(alignment, size);
    return *pointer ? 0 : 12; // ENOMEM
}

} // extern "C"

#endif
