#pragma once

#include <QString>

// The situations an appointment moves through, stored as text in situacao_atendimento, each with
// the colour the board and the day lists paint it in.
enum class TSituacaoAtendimento {
    HorarioExtra,
    Marcado,
    Confirmado,
    Recepcao,
    PreConsulta,
    EmConsulta,
    Exames,
    Liberado,
    Fechado,
    Cancelado,
    EmBranco,
};

// The stored text of a situation ("" for EmBranco).
QString TextoDaSituacao(TSituacaoAtendimento situacao);
// The colour text ("$00BBGGRR") of a situation.
QString CorDaSituacao(TSituacaoAtendimento situacao);
// The situation a stored text names: exact and case-sensitive; anything else is EmBranco.
TSituacaoAtendimento SituacaoDoTexto(const QString& texto);
// The colour text for a stored situation text.
QString CorDoTextoDaSituacao(const QString& texto);
