// SPDX-License-Identifier: BSD-3-Clause
// The heap watch of the test host. The executable that links the host
// replaces the global operator new and delete (every form) and, outside
// AddressSanitizer builds, the malloc family. A plug-in's references to them
// are bound by name at load, so they reach these definitions too, like those
// of the C++ runtime that the plug-in calls.
//
// Everything here may run before main and inside the C library, so nothing
// allocates and all state is zero-initialised static storage: the blocks
// taken during a plug-in call live in an open-addressing table of fixed size.

#include "tests/test_host/heap_watch.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DY_WATCH_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DY_WATCH_MALLOC 0
#endif
#endif
#ifndef DY_WATCH_MALLOC
#define DY_WATCH_MALLOC 1
#endif

#define DY_HOST_EXPORT __attribute__((visibility("default")))

#if DY_WATCH_MALLOC
// glibc's own allocator under its internal names, which stay reachable when
// the public names are replaced.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}
#else
#include <cstdlib>
#endif

namespace testhost {
namespace heapwatch {
namespace {

constexpr unsigned kTableBits = 17;
constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;
constexpr std::size_t kTableMask = kTableSize - 1;
constexpr std::size_t kTableLimit = kTableSize / 4 * 3;  // keeps every probe sequence short

struct Block {
  void* address;  // null: the slot is free
  std::size_t size;
};

Block blocks[kTableSize];
std::size_t liveBlocks;
std::size_t liveBytes;
bool overflow;
bool counting;
std::size_t attempts;
std::size_t failAt;

std::size_t home(const void* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  return static_cast<std::size_t>((static_cast<std::uint64_t>(value >> 4) * 0x9E3779B97F4A7C15ull) >>
                                  (64 - kTableBits));
}

void track(void* address, std::size_t size) {
  if (liveBlocks >= kTableLimit) {
    overflow = true;
    return;
  }
  std::size_t slot = home(address);
  while (blocks[slot].address != nullptr) slot = (slot + 1) & kTableMask;
  blocks[slot] = {address, size};
  ++liveBlocks;
  liveBytes += size;
}

// Frees of blocks the watch never saw (the host's, the runtime's) pass by.
void untrack(void* address) {
  if (liveBlocks == 0 || address == nullptr) return;
  std::size_t slot = home(address);
  while (blocks[slot].address != address) {
    if (blocks[slot].address == nullptr) return;
    slot = (slot + 1) & kTableMask;
  }
  --liveBlocks;
  liveBytes -= blocks[slot].size;
  // Backward-shift deletion: every entry after the hole that may live in it
  // (its home is not cyclically after the hole) moves up, so no probe
  // sequence is broken and no tombstones are needed.
  std::size_t hole = slot;
  for (std::size_t next = (hole + 1) & kTableMask; blocks[next].address != nullptr; next = (next + 1) & kTableMask) {
    const std::size_t distanceFromHome = (next - home(blocks[next].address)) & kTableMask;
    if (distanceFromHome >= ((next - hole) & kTableMask)) {
      blocks[hole] = blocks[next];
      hole = next;
    }
  }
  blocks[hole] = {nullptr, 0};
}

// Whether an allocation may go ahead; false for the one chosen to fail.
bool admit() {
  if (!counting) return true;
  ++attempts;
  return attempts != failAt;
}

void* noted(void* block, std::size_t size) {
  if (counting && block != nullptr) track(block, size);
  return block;
}

#if DY_WATCH_MALLOC
void* rawAllocate(std::size_t size) { return __libc_malloc(size); }
void* rawAllocateAligned(std::size_t alignment, std::size_t size) { return __libc_memalign(alignment, size); }
void rawFree(void* block) { __libc_free(block); }
#else
void* rawAllocate(std::size_t size) { return std::malloc(size); }
void* rawAllocateAligned(std::size_t alignment, std::size_t size) {
  void* block = nullptr;
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}
void rawFree(void* block) { std::free(block); }
#endif

void* allocate(std::size_t size) {
  if (!admit()) return nullptr;
  return noted(rawAllocate(size), size);
}

void* allocateAligned(std::size_t alignment, std::size_t size) {
  if (!admit()) return nullptr;
  return noted(rawAllocateAligned(alignment, size), size);
}

void release(void* block) {
  untrack(block);
  rawFree(block);
}

[[noreturn]] void throwBadAlloc() {
  HostScope runtime;  // the exception object is the runtime's, not the plug-in's
  throw std::bad_alloc();
}

void* newOrThrow(std::size_t size) {
  void* block = allocate(size == 0 ? 1 : size);
  if (block == nullptr) throwBadAlloc();
  return block;
}

void* newAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  void* block = allocateAligned(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
  if (block == nullptr) throwBadAlloc();
  return block;
}

}  // namespace

void beginCall(std::size_t failAllocation) {
  attempts = 0;
  failAt = failAllocation;
  counting = true;
}

HeapReport endCall() {
  counting = false;
  HeapReport report;
  report.allocations = attempts;
  report.liveBlocks = liveBlocks;
  report.liveBytes = liveBytes;
  report.tableOverflow = overflow;
  std::memset(static_cast<void*>(blocks), 0, sizeof blocks);
  liveBlocks = 0;
  liveBytes = 0;
  overflow = false;
  failAt = 0;
  return report;
}

void snapshotLive(std::size_t* blockCount, std::size_t* byteCount) {
  *blockCount = liveBlocks;
  *byteCount = liveBytes;
}

HostScope::HostScope() : wasCounting_(counting) { counting = false; }
HostScope::~HostScope() { counting = wasCounting_; }

bool countsMallocFamily() { return DY_WATCH_MALLOC != 0; }

}  // namespace heapwatch
}  // namespace testhost

namespace hw = testhost::heapwatch;

DY_HOST_EXPORT void* operator new(std::size_t size) { return hw::newOrThrow(size); }
DY_HOST_EXPORT void* operator new[](std::size_t size) { return hw::newOrThrow(size); }
DY_HOST_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return hw::allocate(size == 0 ? 1 : size);
}
DY_HOST_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return hw::allocate(size == 0 ? 1 : size);
}
DY_HOST_EXPORT void* operator new(std::size_t size, std::align_val_t alignment) {
  return hw::newAlignedOrThrow(size, alignment);
}
DY_HOST_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment) {
  return hw::newAlignedOrThrow(size, alignment);
}
DY_HOST_EXPORT void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return hw::allocateAligned(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
DY_HOST_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return hw::allocateAligned(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

DY_HOST_EXPORT void operator delete(void* block) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete[](void* block) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete(void* block, std::size_t) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete[](void* block, std::size_t) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete(void* block, const std::nothrow_t&) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete[](void* block, const std::nothrow_t&) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete(void* block, std::align_val_t) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete[](void* block, std::align_val_t) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete(void* block, std::size_t, std::align_val_t) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { hw::release(block); }
DY_HOST_EXPORT void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  hw::release(block);
}
DY_HOST_EXPORT void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  hw::release(block);
}

#if DY_WATCH_MALLOC
// The malloc family, forwarded to glibc (which supports replacing these
// names). Not in AddressSanitizer builds: the sanitizer's own interceptors
// (strdup and the like) allocate from its allocator and must find its free.
extern "C" {
DY_HOST_EXPORT void* malloc(std::size_t size) noexcept { return hw::allocate(size); }

DY_HOST_EXPORT void free(void* block) noexcept { hw::release(block); }

DY_HOST_EXPORT void* calloc(std::size_t count, std::size_t size) noexcept {
  if (!hw::admit()) return nullptr;
  return hw::noted(__libc_calloc(count, size), count * size);  // glibc refuses an overflowing product
}

DY_HOST_EXPORT void* realloc(void* block, std::size_t size) noexcept {
  if (!hw::admit()) return nullptr;
  void* moved = __libc_realloc(block, size);
  if (moved != nullptr || size == 0) hw::untrack(block);  // size 0 frees the block
  return hw::noted(moved, size);
}

DY_HOST_EXPORT void* memalign(std::size_t alignment, std::size_t size) noexcept {
  return hw::allocateAligned(alignment, size);
}

DY_HOST_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return hw::allocateAligned(alignment, size);
}

DY_HOST_EXPORT int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* taken = hw::allocateAligned(alignment, size);
  if (taken == nullptr) return ENOMEM;
  *block = taken;
  return 0;
}
}  // extern "C"
#endif
