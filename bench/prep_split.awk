# The peer of xyprep in mawk: a `;` table split by its sample column into one file per sample,
# the decimal comma of each measurement made a point. Run in a folder that has out/.
BEGIN { FS = ";" }
NR == 1 { next }
{
    if (!($2 in file)) {
        stem = $2
        while (length(stem) < 16) stem = stem "_"
        file[$2] = "out/" stem ".txt"
    }
    x = $3; y = $4
    sub(/,/, ".", x); sub(/,/, ".", y)
    print x " " y > file[$2]
}
