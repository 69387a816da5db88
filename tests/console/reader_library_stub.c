// Libraries named usb.dll that the programs cannot use as the reader's library: one without the
// read entry point, one without the write entry point, and one of the other width.
#include <windows.h>

#ifdef WITH_WRITE
__declspec(dllexport) int WINAPI hidWriteData(int device, int length, const unsigned char* bytes) {
    (void)device;
    (void)bytes;
    return length;
}
#endif

#ifdef WITH_READ
__declspec(dllexport) int WINAPI hidReadData(int device, int length, unsigned char* buffer) {
    (void)device;
    (void)length;
    (void)buffer;
    return 0;
}
#endif
