#include <QString>
#include <QWidget>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtNetwork/QTcpSocket>
