// simd.h -- which fast (SIMD) forms this build has, and the switch that holds the program to
// the portable forms. Every effect and view with a fast form runs in one of two forms, simd or
// portable, that give the same bytes and the same generator state; a build with the simd form
// compiles both, and its tests run both.
//
// The simd form is written with the SSE2 intrinsics (VX_SSE2): natively on x86-64 and, in the
// WebAssembly build (-msimd128 -msse2), mapped by emscripten's headers onto wasm SIMD, with wasm
// SIMD of its own (VX_WASM_SIMD, wasm_simd128.h) where the mapping of an SSE2 kernel costs
// more. Other processors take the portable forms. Defining VX_PORTABLE_FORMS (the build option
// of that name) leaves every fast form out. On x86, parts of the simd form have kernels for newer
// processors beside their SSE2 ones, chosen by the processor at run time (VX_AVX2_DRAWS).
#pragma once

#include <type_traits>
#include <vector>

#if defined(__SSE2__) && !defined(VX_PORTABLE_FORMS)
#define VX_SSE2 1
#else
#define VX_SSE2 0
#endif

#if VX_SSE2 && defined(__wasm_simd128__)
#define VX_WASM_SIMD 1
#else
#define VX_WASM_SIMD 0
#endif

// VX_SSSE3_KERNEL: the magic picture's byte-shuffle kernel, a part of the simd form. Built where
// SSSE3 is on at compile time (-mssse3, as in the WebAssembly build), or on x86 for a choice by
// the processor at run time, VX_SSSE3_TARGET then compiling that one function for SSSE3.
#if VX_SSE2 && defined(__SSSE3__)
#define VX_SSSE3_KERNEL 1
#define VX_SSSE3_TARGET
#elif VX_SSE2 && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VX_SSSE3_KERNEL 1
#define VX_SSSE3_TARGET __attribute__((target("ssse3")))
#else
#define VX_SSSE3_KERNEL 0
#endif

// VX_AVX2_DRAWS: the generator's draws ahead with AVX2's 32-bit lane multiply, a part of the simd
// form on x86 (not in WebAssembly, which has that multiply in its own SIMD), chosen by the
// processor at run time; VX_AVX2_TARGET compiles that kernel for AVX2.
#if VX_SSE2 && !VX_WASM_SIMD && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VX_AVX2_DRAWS 1
#define VX_AVX2_TARGET __attribute__((target("avx2")))
// The same draws with AVX-512's sixteen lanes where the processor has it.
#define VX_AVX512_TARGET __attribute__((target("avx2,avx512f")))
#else
#define VX_AVX2_DRAWS 0
#endif

// VX_VBMI_KERNEL: the screen's palette lookup with AVX-512 VBMI's byte permutes (64 pixels at a
// time from four 64-byte tables a channel), and the text screen's glyph rows as AVX-512 blends of
// sixteen pixels, on x86 for a choice by the processor at run time; VX_VBMI_TARGET compiles those
// kernels for it.
#if VX_SSE2 && !VX_WASM_SIMD && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VX_VBMI_KERNEL 1
#define VX_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#else
#define VX_VBMI_KERNEL 0
#endif

// VX_UNROLL_16 before a loop of 16: unrolled whole, so that only its dependency chain is left
// (no loop count beside it).
#if defined(__clang__)
#define VX_UNROLL_16 _Pragma("clang loop unroll(full)")
#elif defined(__GNUC__)
#define VX_UNROLL_16 _Pragma("GCC unroll 16")
#else
#define VX_UNROLL_16
#endif

// VX_INDEPENDENT before a loop: its iterations do not depend on each other (no iteration reads
// what another writes), so the compiler may run them side by side. Built with GCC, the portable
// forms run their independent per-pixel work in loops of 16 so marked (inChunksOf16), which
// GCC vectorises at -O2: its cheapest cost model takes a loop of a known count that needs no
// aliasing check, and leaves the plain loops scalar. Clang vectorises the plain loops, and
// those better than loops of 16 (Lead back proportional six times faster).
#if defined(__GNUC__) && !defined(__clang__)
#define VX_INDEPENDENT _Pragma("GCC ivdep")
#define VX_PORTABLE_CHUNKS 1
#else
#define VX_INDEPENDENT
#define VX_PORTABLE_CHUNKS 0
#endif

namespace vx {

enum class Form { portable, simd };

// Form F takes its independent per-pixel work in loops of 16 (see VX_INDEPENDENT).
template <Form F>
inline constexpr bool inChunksOf16 = (F == Form::portable) && VX_PORTABLE_CHUNKS != 0;

// True: the effects and views run their portable forms although the build has fast ones. For
// tests, which hold both forms to the same pictures; the program leaves it alone.
inline bool portableFormsForced = false;

// False: the simd form keeps to its SSE2 kernels although the processor has newer instructions.
// For tests and benchmarks, which hold every kernel to the same pictures; the program leaves it.
inline bool newerKernelsAllowed = true;

// The form an effect runs in now.
inline Form currentForm() {
  return VX_SSE2 && !portableFormsForced ? Form::simd : Form::portable;
}

// The processor runs AVX2 (and its system keeps the wide registers).
inline bool processorHasAvx2() {
#if VX_AVX2_DRAWS
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

// The processor runs AVX-512 (its foundation), and its system keeps the registers.
inline bool processorHasAvx512() {
#if VX_AVX2_DRAWS
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
  }();
  return has;
#else
  return false;
#endif
}

// The processor runs AVX-512 with its byte permutes (VBMI), and its system keeps the registers.
inline bool processorHasVbmi() {
#if VX_VBMI_KERNEL
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
  }();
  return has;
#else
  return false;
#endif
}

// The simd form's draws run their AVX2 kernel now.
inline bool avx2DrawsNow() {
  return currentForm() == Form::simd && newerKernelsAllowed && processorHasAvx2();
}

// The forms this build has, the portable one first.
inline constexpr Form builtForms[] = {
    Form::portable,
#if VX_SSE2
    Form::simd,
#endif
};

inline const char* formName(Form f) {
  return f == Form::simd ? "simd" : "portable";
}

// A form as this processor can run it: the simd form with its newer kernels, or held to SSE2.
struct FormVariant {
  Form form;
  bool newer;  // the simd form's kernels for newer processors, where the processor has them
};

// The variants this build can run on this processor, each once: portable, simd held to SSE2
// where the processor has newer kernels to run, and simd as a run chooses it.
inline std::vector<FormVariant> runnableForms() {
  std::vector<FormVariant> forms;
  for (const Form f : builtForms) {
    if (f == Form::simd && processorHasAvx2()) forms.push_back({f, false});
    forms.push_back({f, true});
  }
  return forms;
}

// "portable", "sse2" (held to SSE2), "avx2" (with the AVX2 kernels), or "simd" where the simd form
// has no other kernels to choose on this processor.
inline const char* formName(FormVariant v) {
  if (v.form == Form::portable) return "portable";
  if (!processorHasAvx2()) return "simd";
  return v.newer ? "avx2" : "sse2";
}

// Holds the program to form f (one of builtForms) while it lives; for tests and benchmarks.
class FormScope {
 public:
  explicit FormScope(Form f) : FormScope(FormVariant{f, true}) {}
  explicit FormScope(FormVariant v)
      : saved_(portableFormsForced), savedNewer_(newerKernelsAllowed) {
    portableFormsForced = v.form == Form::portable;
    newerKernelsAllowed = v.newer;
  }
  ~FormScope() {
    portableFormsForced = saved_;
    newerKernelsAllowed = savedNewer_;
  }
  FormScope(const FormScope&) = delete;
  FormScope& operator=(const FormScope&) = delete;

 private:
  bool saved_;
  bool savedNewer_;
};

template <Form F>
using FormConstant = std::integral_constant<Form, F>;

// Calls body with FormConstant<currentForm()>, so that body can instantiate a template of the
// form it is given: `inCurrentForm([&](auto form) { pass<form>(plane); })`.
template <class Body>
inline void inCurrentForm(Body&& body) {
#if VX_SSE2
  if (currentForm() == Form::simd) {
    body(FormConstant<Form::simd>{});
    return;
  }
#endif
  body(FormConstant<Form::portable>{});
}

}  // namespace vx
