#include "core/pegarprimeirasletras.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

// The first character as the reader sees it: a letter with its accents, whether the text holds
// it precomposed or as a base letter followed by combining marks.
QString primeiroCaractere(const QString& palavra) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, palavra);
    const qsizetype fim = finder.toNextBoundary();
    return palavra.left(fim > 0 ? fim : 1);
}

} // namespace

QString PegarPrimeirasLetras(const QString& S) {
    QString iniciais;
    int quantas = 0;
    for (const QString& palavra : S.split(u' ', Qt::SkipEmptyParts)) {
        if (palavra == u"Dr" || palavra == u"Dra")
            continue;
        iniciais += primeiroCaractere(palavra);
        if (++quantas == 2)
            break;
    }
    return iniciais;
}
