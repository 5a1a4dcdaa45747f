/* A MEX function for the tests: the class name of its argument and the
 * first double mxGetPr gives, as any MEX function would read them. */
#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  (void)nlhs;
  if (nrhs != 1)
    mexErrMsgTxt("mex_reader: one argument");
  plhs[0] = mxCreateString(mxGetClassName(prhs[0]));
  plhs[1] = mxCreateDoubleScalar(mxGetPr(prhs[0])[0]);
}
