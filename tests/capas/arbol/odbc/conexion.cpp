#include <sql.h>
#include "platform/sistema.h"
#include <curl/curl.h>
