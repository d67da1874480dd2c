/* Reads a file by list-directed READs of libf2c: the reference that the runtime's reader is compared with.
 *
 * usage: f2c_list_reader FILE SHAPE...
 * Each SHAPE is one READ, a letter per item: i for an integer, r for a real. Every item starts as
 * -777 (integers) or -777.25 (reals), so an item that the READ leaves unchanged shows. One line per
 * READ: its items, integers in decimal and reals as the 8 hex digits of their bits; or "end" when
 * the READ meets the end of the file, or "error" when it fails; after either the reader stops. */
#include <stdio.h>
#include <string.h>

#include "f2c.h"

extern void f_init(void);
extern integer f_open(olist *);
extern integer s_rsle(cilist *);
extern integer do_lio(ftnint *, ftnint *, char *, ftnlen);
extern integer e_rsle(void);

enum { max_items = 64, unit = 10, type_integer = 3, type_real = 4 };

int main(int argc, char **argv)
{
    olist o;
    int k;

    if (argc < 2) {
        fputs("usage: f2c_list_reader FILE SHAPE...\n", stderr);
        return 2;
    }
    f_init();
    memset(&o, 0, sizeof o);
    o.oerr = 1;
    o.ounit = unit;
    o.ofnm = argv[1];
    o.ofnmlen = (ftnlen)strlen(argv[1]);
    o.osta = "old";
    if (f_open(&o) != 0) {
        printf("cannot open %s\n", argv[1]);
        return 2;
    }
    for (k = 2; k < argc; ++k) {
        const char *shape = argv[k];
        const size_t n = strlen(shape);
        integer ints[max_items];
        real reals[max_items];
        cilist c;
        integer rc;
        size_t i;

        if (n > max_items)
            return 2;
        for (i = 0; i < n; ++i) {
            ints[i] = -777;
            reals[i] = -777.25f;
        }
        memset(&c, 0, sizeof c);
        c.cierr = 1; /* errors and the end of file come back as status codes */
        c.ciend = 1;
        c.ciunit = unit;
        rc = s_rsle(&c);
        for (i = 0; rc == 0 && i < n; ++i) {
            ftnint one = 1;
            ftnint type = shape[i] == 'i' ? type_integer : type_real;
            if (shape[i] == 'i')
                rc = do_lio(&type, &one, (char *)&ints[i], (ftnlen)sizeof ints[i]);
            else
                rc = do_lio(&type, &one, (char *)&reals[i], (ftnlen)sizeof reals[i]);
        }
        if (rc == 0)
            rc = e_rsle();
        if (rc != 0) {
            puts(rc < 0 ? "end" : "error");
            break;
        }
        for (i = 0; i < n; ++i) {
            unsigned int bits;
            if (i > 0)
                putchar(' ');
            if (shape[i] == 'i') {
                printf("%d", (int)ints[i]);
            } else {
                memcpy(&bits, &reals[i], sizeof bits);
                printf("%08x", bits);
            }
        }
        putchar('\n');
    }
    fflush(stdout);
    return 0;
}
