#pragma once

// Clang's thread-safety annotations. Under clang with -Wthread-safety a member marked
// TAVRIN_GUARDED_BY(lock) read or written without holding that lock is a compile error; the
// macros are empty for other compilers.
#if defined(__clang__)
#define TAVRIN_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TAVRIN_THREAD_ANNOTATION(x)
#endif

#define TAVRIN_CAPABILITY(name) TAVRIN_THREAD_ANNOTATION(capability(name))
#define TAVRIN_SCOPED_CAPABILITY TAVRIN_THREAD_ANNOTATION(scoped_lockable)
#define TAVRIN_GUARDED_BY(lock) TAVRIN_THREAD_ANNOTATION(guarded_by(lock))
#define TAVRIN_PT_GUARDED_BY(lock) TAVRIN_THREAD_ANNOTATION(pt_guarded_by(lock))
#define TAVRIN_REQUIRES(...) TAVRIN_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define TAVRIN_EXCLUDES(...) TAVRIN_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define TAVRIN_ACQUIRE(...) TAVRIN_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define TAVRIN_RELEASE(...) TAVRIN_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TAVRIN_TRY_ACQUIRE(...) TAVRIN_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define TAVRIN_RETURN_CAPABILITY(lock) TAVRIN_THREAD_ANNOTATION(lock_returned(lock))
#define TAVRIN_ACQUIRED_BEFORE(...) TAVRIN_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define TAVRIN_NO_THREAD_SAFETY_ANALYSIS TAVRIN_THREAD_ANNOTATION(no_thread_safety_analysis)
