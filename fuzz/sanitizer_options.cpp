// AddressSanitizer's defaults for every fuzz target (ASAN_OPTIONS still overrides them).
//
// ASan keeps the stack of every allocation and release, each distinct stack once, for the
// whole run. Qt is built without frame pointers, so from the third frame on the fast unwinder
// reads junk that makes nearly every stack through Qt new: a long run grew by some 30 KB per
// input until it reached its memory limit. Two frames (the allocation and its caller) keep it
// bounded; rerun a find with ASAN_OPTIONS=malloc_context_size=30 for longer stacks.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=2";
}
