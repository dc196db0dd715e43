#pragma once

#include "core/leitura.h"
#include "views/prontuario/paginaprescricao.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QObject;
class TMemoryTable;
class TRecordView;
struct TGravacao;
struct TTabelaGravada;

// The patient's exam requests on the back end (prontuario_exames, made outside this program:
// only read, and their date and title changed) and the signed-in doctor's exam templates,
// arranged under their groups.

// How the write routine changes the patient's requests: by filter, without a version.
const TTabelaGravada& TabelaDePedidosDeExame();

// The fields of the patient's requests (mExames) and of the templates (mTemplatesExames).
TMemoryTable* NovaTabelaExames(QObject* parent);
TMemoryTable* NovaTabelaTemplatesExames(QObject* parent);
// The requests laid out on the prescription's pages (mRxExames): a request's fields, then the
// page it is printed on, its place there ("PagExaIndex"), its title and when it was added.
TMemoryTable* NovaTabelaDasPaginasDeExames(QObject* parent);

// The patient's exam requests, newest first; the Leitura form for reads that go together.
void AbrirExamesPorPaciente(qint64 pacienteId, TMemoryTable& DataSet);
TLeituraJunta LeituraDosExamesPedidos(qint64 pacienteId, TMemoryTable& DataSet);
void Carregar_ProntuarioExames_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet);
// The user's templates in the order of the reply, those without a group first, each run of a
// group under a group row.
void AbrirTemplatesExames(const QString& userId, TMemoryTable& DataSet);
TLeituraJunta LeituraDosTemplatesExames(const QString& userId, TMemoryTable& DataSet);
void Carregar_TemplatesExames_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet);
// One group row before each run of templates of one group (none before the first run of
// templates without a group): named after the group, "Geral" for the empty group, in exame and
// parent_grupo, sorting just above the run.
void ExamesInserirGrupo(TMemoryTable& DataSet);
// The group rows' name for the templates whose group is an empty text.
extern const QString GrupoGeral;
// Whether a template row is an exam (not a group row) of the group named `grupo`: its group
// equals the name, or for "Geral" is an empty text. Templates without a group belong to none.
bool ExameDoGrupo(const TRecordView& linha, const QString& grupo);

// The date and title of the consultation's stored requests. Without a consultation nothing is
// stored to change, and nothing is sent (Gravado).
TGravacao SalvarAlteracoesDataExames(qint64 PacienteId, qint64 ProntuarioId, const QDate& data);
TGravacao SalvarAlteracoesTituloExames(qint64 PacienteId, qint64 ProntuarioId,
                                       const QString& titulo);

// The number of the first visible page of `paginas` (the exam pages on screen) built for
// `grupo`, or -1.
int VerificarSeExistePaginaExamesComGrupo(const QList<TPaginaExame>& paginas, const QString& grupo);
