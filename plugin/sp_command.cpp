// sympy__sp(): hands the sympy module to the host.
#include "kulsympy.h"

/* Usage: sp = sympy__sp()
 * Any inputs are accepted and ignored. outputs[0] gets a new C-struct that
 * owns a reference of its own to the module; the context keeps its own. */
void spCommand(int32_t, HostArray **outputs, int32_t, const HostArray **) {
  ensureSympyContext();
  py_inc_ref(sympyContext.module);
  outputs[0] = klCreateCStruct(pyobject_sid, sympyContext.module);
}
