#pragma once

#include "core/gravacao.h"
#include "core/leitura.h"
#include "platform/memtable/memorytable.h"
#include "views/prontuario/paginaprescricao.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <utility>

class QObject;

// The medicine lines of the prescription window on the back end (prontuario_medicamentos, one
// row per line of a page) and the signed-in doctor's medicine templates. Every failure is
// reported: a read's by GetRestError, leaving its table as it was; a write's outcome goes back to
// the window, which says it.

// The fields of the patient's lines (mMedicamentosPrescritos) and of the lines on the pages
// (mRxMedicamentos).
TMemoryTable* NovaTabelaReceitas(QObject* parent);
TMemoryTable* NovaTabelaTemplatesMedicamentos(QObject* parent);

// The loaders' common steps: the table emptied, the reply's rows appended (`filler` sets the
// computed fields), sorted, the first row current.
void CarregarPrescricoes(TMemoryTable& DataSet, const QByteArray& lista,
                         const TMemoryTable::RowFiller& filler, const QList<TSortKey>& ordem);

// Every stored line of the patient, oldest first; the Leitura form for reads that go together.
void AbrirReceitasPorPaciente(qint64 pacienteId, TMemoryTable& DataSet);
TLeituraJunta LeituraDasReceitas(qint64 pacienteId, TMemoryTable& DataSet);
void Carregar_ProntuarioReceitas_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet);
// The user's templates, by medicine.
void AbrirTemplatesMedicamentos(const QString& userId, TMemoryTable& DataSet);
TLeituraJunta LeituraDosTemplatesMedicamentos(const QString& userId, TMemoryTable& DataSet);
void Carregar_TemplatesMedicamentos_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet);

// How the write routine stores the lines and speaks of one.
const TTabelaGravada& TabelaDeMedicamentos();

// Stores a new line; Gravado with the stored row (its id and version).
TGravacao SalvarPrescricaoDeMedicamento(int pagina, qint64 PacienteId, qint64 ProntuarioId,
                                        const QDate& data, const QString& titulo,
                                        const QString& via, const QString& medicamento,
                                        const QString& posologia);
// The id of an insert's rows: the last one found, -1 when there is none.
qint64 CapturarIdDaResposta(const QJsonArray& linhas);

// A page's date and title reach every stored line of that page, in one request. `linhas` are the
// ids of the page's stored lines, which name them when there is no consultation to filter on.
// Gravado with the lines reached, each with its new version (none when nothing is stored).
TGravacao SalvarAlteracoesDataPrescricaoDeMedicamento(qint64 PacienteId, qint64 ProntuarioId,
                                                      int Pagina, const QList<qint64>& linhas,
                                                      const QDate& data);
TGravacao SalvarAlteracoesTituloPrescricaoDeMedicamento(qint64 PacienteId, qint64 ProntuarioId,
                                                        int Pagina, const QList<qint64>& linhas,
                                                        const QString& titulo);
// One line's medicine or posology, with the version the window holds.
TGravacao SalvarAlteracoesMemoMedicamentoPrescricaoDeMedicamento(const TLinhaCarregada& linha,
                                                                 const QString& medicamento);
TGravacao SalvarAlteracoesMemoPosologiaPrescricaoDeMedicamento(const TLinhaCarregada& linha,
                                                               const QString& posologia);
TGravacao Apagar_ProntuarioMedicamento(const TLinhaCarregada& linha);
// Deletes the stored lines of a page in one request, all or none.
TGravacao Apagar_LinhasDeMedicamentos(const QList<qint64>& ids);

// Which stored lines a page's title or date reaches: the page's number within the consultation,
// or, without a consultation, the page's stored lines by id; empty when nothing is stored.
QString FiltroDaPagina(qint64 PacienteId, qint64 ProntuarioId, int Pagina,
                       const QList<qint64>& linhas);

// Checks on the medicine pages on screen.
// The first live route group of the page whose route is exactly `ViaName`, or -1.
int VerificarSeExisteMedicamentosVia(const QList<TPaginaMedicamento>& paginas, int pagIndex,
                                     const QString& ViaName);
// The live lines of a route group.
int VerificarSeMedicamentosViaEstaVazia(const QList<TPaginaMedicamento>& paginas, int PagIndex,
                                        int ViaIndex);
