#pragma once

#include "core/gravacao.h"
#include "core/leitura.h"
#include "views/prontuario/prescricao.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

class TMemoryTable;

// Certificates and reports of the prescription window: their rows, the signed-in user's
// templates, and how they are read, stored and deleted. The two kinds are twins; what differs is
// written once here, in TTipoDocumento's rules:
//   certificate: prontuario_atestados / template_atestados, paciente_id sent as a JSON string,
//                a disease code ("cid") read and sent, a PATCH judged as "post";
//   report:      prontuario_laudos / template_laudos, paciente_id a JSON number, no code,
//                a PATCH judged as "patch".
enum class TTipoDocumento { Atestado, Laudo };

// How a read ended: refused (the table stays as it was), or it filled the table with rows or
// with none.
enum class TLeitura { Falhou, SemLinhas, ComLinhas };

// The patient's issued documents: id, titulo, texto, cid (certificates only), data,
// profissional and abreviatura (the initials of the consultation's user).
TMemoryTable* NovaTabelaDocumentos(TTipoDocumento tipo, QObject* parent);
// The user's templates: id, user_id, titulo, texto.
TMemoryTable* NovaTabelaTemplates(QObject* parent);

// Reads the patient's documents of the kind into DataSet, newest first.
TLeitura AbrirDocumentosPorPaciente(TTipoDocumento tipo, qint64 pacienteId, TMemoryTable* DataSet);
// The same reads, for reads that go together: `lida` gets how each ended.
TLeituraJunta LeituraDosDocumentos(TTipoDocumento tipo, qint64 pacienteId, TMemoryTable* DataSet,
                                   TLeitura& lida);
TLeituraJunta LeituraDosTemplatesDocumentos(TTipoDocumento tipo, const QString& userId,
                                            TMemoryTable* DataSet, TLeitura& lida);
TLeitura Carregar_ProntuarioDocumentos_NoDataSet(const QByteArray& lista, TMemoryTable* DataSet);
// Reads the user's templates of the kind into DataSet, by title.
TLeitura AbrirTemplatesDocumentos(TTipoDocumento tipo, const QString& userId,
                                  TMemoryTable* DataSet);
TLeitura Carregar_TemplatesDocumentos_NoDataSet(const QByteArray& lista, TMemoryTable* DataSet);

// The body of a save; prontuario_id only for a consultation id of 0 or more, cid only for a
// certificate.
QByteArray CorpoDoDocumento(TTipoDocumento tipo, qint64 pacienteId, const TDocumento& documento,
                            const QString& cid, qint32 ProntuarioId);
// How the write routine saves the kind's rows and names them ("Este atestado").
const TTabelaGravada& TabelaGravadaDoDocumento(TTipoDocumento tipo);
// Stores the document: a POST the first time (its stored id then goes into documento.Id), a
// PATCH of the row `carregado` (as the editor read it) afterwards.
TGravacao Salvar_Documento(TTipoDocumento tipo, qint64 pacienteId, TDocumento& documento,
                           const QString& cid, qint32 ProntuarioId,
                           const TLinhaCarregada& carregado);
// Deletes the document's row as the editor read it.
TGravacao Apagar_ProntuarioDocumento(TTipoDocumento tipo, const TLinhaCarregada& carregado);

// A template's text for a patient: every "{{nome_do_paciente}}", written exactly so, becomes the
// name.
QString PreencherNomeDoPaciente(const QString& texto, const QString& nome);
// A document can be changed or deleted until a day after its date and time: a stored one (whose
// date has no time) to the end of its own day, a new one for 24 hours.
bool DocumentoBloqueadoEm(const QDateTime& data, const QDateTime& agora);
