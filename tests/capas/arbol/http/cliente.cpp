#include <curl/curl.h>
#include <dlfcn.h>
#include "odbc/conexion.h"
