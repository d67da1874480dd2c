# awk peer of the gridder: the same sample list and answers as xybinner, counts out.
#
# Usage: awk -v xmax=14 -v ymax=54 -v dx=1 -v dy=2 -f grid.awk LIST
#
# Counts each sample's pairs in doubles, class int(v / width): the same classes as the
# gridder's exact single-precision bounds only for widths such as 1 and 2 and values of a
# few digits, as in the benchmark's samples of the 14 by 27 grid. The counts go to
# STEM_cnt.txt: one line per Y class, the X classes' counts separated by commas.
function count(x, y,    i, j) {
    if (x < 0 || y < 0) return
    i = int(x / dx)
    j = int(y / dy)
    if (i < nx && j < ny) freq[j * nx + i]++
}

BEGIN {
    nx = int(xmax / dx + 0.5)
    ny = int(ymax / dy + 0.5)
}

{
    stem = substr($0 "                ", 1, 16)
    sub(/ +$/, "", stem)
    input = stem ".txt"
    output = stem "_cnt.txt"
    split("", freq)
    have_x = 0
    while ((getline line < input) > 0) {
        n = split(line, field, /[ \t,\r]+/)
        for (k = 1; k <= n; k++) {
            if (field[k] == "") continue
            v = field[k] + 0
            if (have_x) count(x, v)
            x = v
            have_x = !have_x
        }
    }
    close(input)
    for (j = 0; j < ny; j++) {
        row = ""
        for (i = 0; i < nx; i++) row = row (i ? "," : "") (freq[j * nx + i] + 0)
        print row > output
    }
    close(output)
}
