#include "access/registro.h"
#include <QWidget>
#include <QtWidgets>
