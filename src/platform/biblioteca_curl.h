#pragma once
// libcurl, loaded the first time a request needs it rather than when the program
// starts. The library brings some thirty others with it (TLS, LDAP, Kerberos,
// SSH, RTMP...), whose loading costs about 12 ms of every start: the window asks
// nothing of the network until its button is clicked, and the unattended run
// loads it on the thread that asks the service while the start-up goes on. The
// functions are libcurl's own, reached through the system's library by its
// soname, the interface this program is compiled against.
#include <curl/curl.h>
#include <QString>

struct FuncionesCurl {
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_strerror) multiStrerror;
};

// The library's file name: libcurl's interface has kept version 4 since 2006.
inline constexpr const char* ArchivoLibcurl = "libcurl.so.4";

// libcurl loaded and set up (curl_global_init) once, by whichever thread asks
// first. Null when that cannot be done, with the reason in `*error`.
const FuncionesCurl* libcurl(QString* error = nullptr);
