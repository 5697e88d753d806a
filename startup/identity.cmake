# The program's identity for the Windows build: the file it is shipped as, and
# the application title, which a post-link step writes into the image header as
# its description string (data-directory entry 7), where no linker puts it.
set(KESTRO_MODULE_NAME "Kestro")
set(KESTRO_FILE_SUFFIX ".scr")
set(KESTRO_APPLICATION_TITLE "SCRNSAVE:Kestrix Screen Saver")
