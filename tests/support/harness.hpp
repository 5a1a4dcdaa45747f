// Shared ground of the tests: the host's frame around plug-in calls, the
// SymPy context, and reading what SymPy holds.
#pragma once

#include "kulhost.hpp"
#include "kulpython_test.hpp"
#include "kulsympy.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace harness {

// Calls handler as the host does, with the given inputs (borrowed).
kul::CallResult call(CommandHandler handler, std::initializer_list<const HostArray *> inputs,
                     int32_t numOutputs = 1);
kul::CallResult call(CommandHandler handler, const std::vector<kul::Value> &inputs,
                     int32_t numOutputs = 1);

// Opens the SymPy context inside a command frame; fails the test if it
// cannot.
void openContext();

// The Python object of a C-struct output (borrowed), or null.
PyObject *objectOf(const HostArray *v);
PyObject *objectOf(const kul::CallResult &result);

// sympy.srepr of the first output's object; "<no output>" when none.
std::string srepr(const kul::CallResult &result);
// sympy.srepr of what a Python expression (sympy imported) evaluates to.
std::string sreprOf(const char *expression);

// A value wrapping a new reference to what expression evaluates to.
kul::Value wrap(const char *expression);

// The reference counts of the context's members and of SymPy singletons, to
// compare before and after a test's calls.
std::vector<int64_t> sharedReferenceCounts();

// Runs body until SymPy's caches are warm, then in three more rounds, and checks
// that neither the shared reference counts nor Python's allocated blocks grow
// with the calls (a leak of one object a call would add a block a call).
void expectNoGrowth(const std::function<void()> &body, int calls = 200);

// Puts a recording wrapper in place of one context member for as long as it
// lives: the wrapper forwards every call and keeps its arguments.
class MemberSpy {
public:
  explicit MemberSpy(PyObject *SympyContext::*member);
  ~MemberSpy();
  MemberSpy(const MemberSpy &) = delete;
  MemberSpy &operator=(const MemberSpy &) = delete;
  // str() of each call's first argument, in call order.
  std::vector<std::string> firstArguments() const;

private:
  PyObject *SympyContext::*member_;
  PyObject *original_;
  PyObject *spy_;
};

} // namespace harness
