#include <sql.h>
#include <curl/curl.h>
#include <openssl/evp.h>
