#include "app/programa.h"
#include <curl/curl.h>
