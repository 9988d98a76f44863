#pragma once
#include <QStringList>

class Contexto;

// One warning line for each key of the section [CotizacionAuto] and each variable
// COTIZACION_* (of `variables`, the environment's names) that is no setting of
// the table (app/tabla_ajustes.h) nor COTIZACION_LINEALANZAMIENTO, naming the
// nearest one ("¿quiso decir UrlServicio?"); also for a section whose name is a
// near miss of [CotizacionAuto].
QStringList avisosAjustesDesconocidos(Contexto& ctx, const QStringList& variables);
