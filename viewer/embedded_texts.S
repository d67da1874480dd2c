/* plotly.js and the page script inside the program: the assembler copies each file's bytes.
 *
 * The build names the files (PLOTLY_JS_FILE, PAGE_SCRIPT_FILE, each a quoted path). Each text
 * is a symbol NAME_data holding its bytes and NAME_size (8 bytes) holding their number; the
 * size is written here because C++ may not take the distance between two separate objects.
 * embedded_text.cpp turns them into string views. */

#if defined(__ELF__)
#define READ_ONLY_SECTION .section .rodata
#elif defined(_WIN64)
#define READ_ONLY_SECTION .section .rdata, "dr"
#else
/* 32-bit Windows and Mach-O would also want a leading underscore on every C name. */
#error "embedded_texts.S knows ELF and 64-bit Windows (COFF) objects only"
#endif

    READ_ONLY_SECTION

    .balign 8
    .globl viewer_plotly_bundle_size
viewer_plotly_bundle_size:
    .quad .Lplotly_bundle_end - viewer_plotly_bundle_data
    .globl viewer_page_script_size
viewer_page_script_size:
    .quad .Lpage_script_end - viewer_page_script_data

    .globl viewer_plotly_bundle_data
viewer_plotly_bundle_data:
    .incbin PLOTLY_JS_FILE
.Lplotly_bundle_end:

    .globl viewer_page_script_data
viewer_page_script_data:
    .incbin PAGE_SCRIPT_FILE
.Lpage_script_end:

#if defined(__ELF__)
    /* The object asks for no executable stack. */
    .section .note.GNU-stack, "", @progbits
#endif
