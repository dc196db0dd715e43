#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The operative record of a surgery (cirurgia_dados): one row a surgery, written by the
// surgical-room sheet. Every request to the table is here; a change names the version the sheet
// read, so a description typed at another station is never covered unseen.
struct TCirurgiaDados {
    qint64 id = 0; // 0 until a row is loaded or created
    qint64 cirurgia_id = 0;
    QString descricao_cirurgica;
    bool op_complicacao = false;
    qint64 versao = 0;
};

const TTabelaGravada& TabelaDeCirurgiaDados();
// The body of a save: the surgery, the description (trimmed) and the complication tick.
QByteArray CorpoDaCirurgiaDados(qint64 cirurgiaId, const QString& descricao, bool complicacao);
TGravacao InserirCirurgiaDados(const QByteArray& corpo);
// `corpo` into the row `dados` as the sheet read it.
TGravacao GravarCirurgiaDados(const TCirurgiaDados& dados, const QByteArray& corpo);
