#include <unistd.h>
#include <openssl/evp.h>
#include <sql.h>
