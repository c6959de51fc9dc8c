#pragma once

#include <QByteArray>
#include <QString>

// The text of a PDF as pdftotext reads it; empty when it cannot be read.
QString pdfText(const QByteArray &pdf);
