# quorvel_desktop_exec(VAR PROGRAM): sets VAR to the Exec value that starts PROGRAM (an absolute
# path), quoted by the desktop entry rules, then escaped once more for the key file syntax. GIO
# looks for the program named first in Exec before it expands the field codes, so a path holding
# '%' (written "%%") is started through env.
function(quorvel_desktop_exec var program)
  set(value "${program}")
  string(REPLACE "\\" "\\\\\\\\" value "${value}")
  string(REPLACE "\"" "\\\\\"" value "${value}")
  string(REPLACE "`" "\\\\`" value "${value}")
  string(REPLACE "$" "\\\\$" value "${value}")
  string(FIND "${value}" "%" percent)
  string(REPLACE "%" "%%" value "${value}")
  set(value "\"${value}\"")
  if(percent GREATER -1)
    set(value "env ${value}")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
