/*
 * The whole inner interface of main.so: the command table, the SymPy context,
 * the number conversion, the argument routines and the command handlers.
 *
 * Everything here is hidden in main.so but for the four entry points. All of
 * it runs on the host's command thread, one call at a time; none of it is
 * reentrant. Python references follow the bridge's rules (kulpython.h): each
 * function says what it returns new, borrows or takes over.
 */
#ifndef KULSYMPY_H
#define KULSYMPY_H

#include "kul.h"
#include "kulpython.h"

#include <cstdint>
#include <string_view>

#define KULSYMPY_EXPORT __attribute__((visibility("default")))

/* ---- entry points: the only exported symbols ---------------------------- */

extern "C" {
KULSYMPY_EXPORT int klPluginInitLib(void);             /* does nothing; 0 */
KULSYMPY_EXPORT int klPluginInit(void);                /* does nothing; 0 */
KULSYMPY_EXPORT int klPluginFini(void);                /* closes the SymPy context; 0 */
KULSYMPY_EXPORT CommandEntry *klPluginFunctions(void); /* &commandTable[0] */
}

/* The four commands, then the end row (empty name, null handler). */
extern CommandEntry commandTable[5];

/* ---- the SymPy context ----------------------------------------------------- */

/* While open, the context owns one reference to the module and to each of
 * the seven attributes; all other code borrows them. */
struct SympyContext {
  PyObject *module;
  PyObject *Symbol;
  PyObject *Matrix;
  PyObject *Function;
  PyObject *symbols;
  PyObject *Integer;
  PyObject *Rational;
  PyObject *Float;
  unsigned char initialised; /* 1 once an opening has run to its end */
};
extern SympyContext sympyContext;

/* Opens the context unless it is open. Called by every handler before its
 * first use of the context; may end the command with the import message or
 * with the error of a failed attribute lookup. */
void ensureSympyContext();
/* Brings up the interpreter, imports sympy and looks up the seven members.
 * On failure it releases what it took, leaves the context not open and ends
 * the command. */
void openSympyContext();
/* Releases the context's references, in member order and the module last,
 * and leaves it not open. Does nothing when nothing is held. */
void closeSympyContext();

/* ---- number conversion ---------------------------------------------------- */

struct RationalApprox {
  int64_t numerator;
  int64_t denominator; /* neither reduced nor normalised; may be 0 or negative */
};

/* The terms of the latest expansion; entries past its length are stale. */
extern int32_t continuedFractionTerms[20];

/* v truncated toward zero; NaN, infinities and values outside the signed
 * 32-bit range give INT32_MIN. */
int32_t doubleToInt32(double v);

/* The convergent of all but the last term of x's continued fraction, expanded
 * until at most 20 terms or a running bound of 1e-15. Pure arithmetic, writes
 * continuedFractionTerms, never fails. */
RationalApprox approximateRational(double x);
/* The two variants approximateRational chooses between on its first call,
 * the same arithmetic compiled twice; hidden in main.so like the rest. The
 * SSE4.1 one exists on x86-64 only and needs a processor that has SSE4.1. */
RationalApprox approximateRationalPlain(double x);
#if defined(__x86_64__)
RationalApprox approximateRationalSse41(double x);
#endif

/* x as a SymPy number: pi, E, oo, -oo, an Integer or Rational when a short
 * fraction reproduces x to within 1e-15, else a Float. New reference, or null
 * with the Python error pending. Needs an open context. */
PyObject *numberToSympy(double x);

/* ---- argument routines (bound to no command yet) --------------------------- */

/* A host value as a SymPy object: a wrapped Python object itself (one more
 * reference), a double array's first element through numberToSympy, else
 * null with no error pending. New reference or null. Needs an open context. */
PyObject *hostValueToSympy(const HostArray *value) noexcept;

/* "f(x, y)" as SymPy's f(x, y), each symbol of the list declared as a
 * workspace variable of its own name; any text not ending in ')' as one
 * Symbol of that text, declaring nothing. New reference, or null with the
 * Python error pending. A text of the wrong form ends the command with the
 * form message. Needs an open context. */
PyObject *declareSymbolicFunction(std::string_view text);

/* ---- helpers shared by the conversions and the commands ----------------- */

/* Calls callable with the single argument arg, which it takes over: arg is
 * released after the call, and a null arg (its error pending) makes no call.
 * With freeSlot the argument array has one writable slot before arg, as
 * PY_VECTORCALL_ARGUMENTS_OFFSET allows. New reference or null. */
PyObject *callTakingArgument(PyObject *callable, PyObject *arg, bool freeSlot = false);

/* SymPy's Matrix(rows, cols, elements), filled row by row from the flat
 * sequence elements, which it takes over: the sizes and elements are released
 * after the call, in that order. New reference, or null with the error
 * pending. Needs an open context. */
PyObject *newMatrix(int32_t rows, int32_t cols, PyObject *elements);

/* Clears the pending Python error, then ends the command with message. */
[[noreturn]] void failWithMessage(const char *message);

/* ---- command handlers --------------------------------------------------- */

/* sympy__double2sym(x): x, a real double array, as exact SymPy numbers. */
void double2symCommand(int32_t numOutputs, HostArray **outputs, int32_t numInputs,
                       const HostArray **inputs);
/* sympy__creatematrix(name, [rows cols]): a matrix of symbols name(i,j). */
void creatematrixCommand(int32_t numOutputs, HostArray **outputs, int32_t numInputs,
                         const HostArray **inputs);
/* sympy__pprint(obj): prints SymPy's pretty text of obj. */
void pprintCommand(int32_t numOutputs, HostArray **outputs, int32_t numInputs,
                   const HostArray **inputs);
/* sympy__sp(): the sympy module. */
void spCommand(int32_t numOutputs, HostArray **outputs, int32_t numInputs,
               const HostArray **inputs);

#endif /* KULSYMPY_H */
