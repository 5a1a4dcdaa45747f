## -*- texinfo -*-
## @deftp {Class} pyobject
## A Python object that a kulsympy command returned.  Copies share the one
## object; it is released when the last copy goes.  @code{obj.name} reads an
## attribute, @code{obj(args)} calls it, @code{+ - * / ^} and unary minus are
## Python's operators, @code{char} gives @code{str(obj)} and @code{double}
## gives @code{float(obj)} (a matrix of numbers as an Octave matrix).
## @end deftp
classdef pyobject < handle
  properties (SetAccess = private)
    ## The gateway's key of the C-struct payload this object holds.
    key = [];
  end

  methods
    function obj = pyobject (key)
      if (nargin > 0)
        obj.key = key;
      end
    end

    ## The gateway reads the key itself: after a clear of the functions an
    ## old object may no longer reach its own properties but through subsref.
    function delete (obj)
      kulsympy_gateway ('release', obj);
    end

    function varargout = subsref (obj, s)
      varargout = {kulsympy_gateway('index', obj, s)};
    end

    function t = char (obj)
      t = kulsympy_gateway ('str', obj);
    end

    function d = double (obj)
      d = kulsympy_gateway ('double', obj);
    end

    function disp (obj)
      printf ('%s\n', kulsympy_gateway ('str', obj));
    end

    function display (obj)
      name = inputname (1);
      if (isempty (name))
        name = 'ans';
      end
      text = kulsympy_gateway ('str', obj);
      if (any (text == "\n"))
        printf ('%s =\n\n%s\n\n', name, text);
      else
        printf ('%s = %s\n', name, text);
      end
    end

    function r = plus (a, b)
      r = kulsympy_gateway ('binary', '+', a, b);
    end
    function r = minus (a, b)
      r = kulsympy_gateway ('binary', '-', a, b);
    end
    function r = mtimes (a, b)
      r = kulsympy_gateway ('binary', '*', a, b);
    end
    function r = times (a, b)
      r = kulsympy_gateway ('binary', '*', a, b);
    end
    function r = mrdivide (a, b)
      r = kulsympy_gateway ('binary', '/', a, b);
    end
    function r = rdivide (a, b)
      r = kulsympy_gateway ('binary', '/', a, b);
    end
    function r = mpower (a, b)
      r = kulsympy_gateway ('binary', '^', a, b);
    end
    function r = power (a, b)
      r = kulsympy_gateway ('binary', '^', a, b);
    end
    function r = uminus (a)
      r = kulsympy_gateway ('unary', '-', a);
    end
    function r = uplus (a)
      r = a;
    end
  end
end
