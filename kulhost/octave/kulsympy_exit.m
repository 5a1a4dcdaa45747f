## kulsympy_exit: registered with atexit by the gateway; ends the plug-ins and
## drops the Python objects they made before Octave clears its workspace.
function kulsympy_exit ()
  kulsympy_gateway ('exit');
end
