// GoogleTest can stream its results to a socket (--gtest_stream_result_to), which no test
// here does. In a static glibc executable the name lookup that needs warns at every link,
// and would need glibc's shared libraries at run time, so the static test executables
// get this stand-in instead: a lookup that always fails.

#include <netdb.h>

extern "C" int __wrap_getaddrinfo(const char*, const char*, const addrinfo*, addrinfo**) {
    return EAI_FAIL;
}
