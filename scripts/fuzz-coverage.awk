# ./fuzz's coverage column: reads `llvm-cov report -show-functions` (names
# demangled) and prints "C/F functions, L/L lines, B/B branches", then
# "; not reached: NAME ..." when some function was never entered. Counts only
# the functions whose "FILE FUNCTION" matches the regular expression `own`
# (awk -v own=...).
/^File / { file = $2; gsub(/[\047:]/, "", file); sub(/.*\//, "", file); next }
NF < 10 || $1 == "Name" || $1 == "TOTAL" || $1 ~ /^-/ { next }
{
    name = $1; for (i = 2; i <= NF - 9; ++i) name = name " " $i
    sub(/^[^ (]*\.(cpp|h):/, "", name)
    if ((file " " name) !~ own) next
    funcs++; lines += $(NF - 5); linesMissed += $(NF - 4); branches += $(NF - 2); branchesMissed += $(NF - 1)
    if ($(NF - 7) < $(NF - 8)) covered++
    else {
        # The bare name: without "(anonymous namespace)::", whose parenthesis
        # would otherwise be taken for the start of the arguments, without
        # the arguments and without what comes before the last space.
        gsub(/\(anonymous namespace\)::/, "", name)
        sub(/\(.*/, "", name); sub(/^.* /, "", name)
        missed = missed " " name
    }
}
END { printf "%d/%d functions, %d/%d lines, %d/%d branches", covered, funcs, lines - linesMissed, lines,
             branches - branchesMissed, branches
      if (missed != "") printf "; not reached:%s", missed
      print "" }
