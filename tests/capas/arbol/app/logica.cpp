#include "data/datos.h"
#include <QWidget>
