// The command table the host reads by klPluginFunctions.
#include "kulsympy.h"

constinit CommandEntry commandTable[5] = {
    {"sympy__double2sym", double2symCommand, nullptr},
    {"sympy__creatematrix", creatematrixCommand, nullptr},
    {"sympy__pprint", pprintCommand, "使用sp.pprint美化输出"},
    {"sympy__sp", spCommand, nullptr},
    {"", nullptr, nullptr},
};
