-- Demo data for the billing conference and the fee check: surgeries of this month and the last
-- by both doctors and three types, each with its procedure (some already checked), payouts (one
-- paid), room fees (one paid) and payments; some lack a fee, some a payment, one lacks both.
set client_encoding = 'UTF8';
begin;

create temporary table conferencia_demo (
    paciente text, mes integer, dia integer, hora time, medico text, cirurgia text,
    taxa text, pagamento text, conferido boolean, repasse text
) on commit drop;
-- taxa and pagamento: 'sim', 'pago' (paid out) or null (none yet); repasse likewise.
insert into conferencia_demo values
    ('Maria Aparecida da Silva', -1, 3, '07:30', 'medico', 'Facoemulsificação', 'pago', 'sim', true, 'pago'),
    ('José Carlos Souza', -1, 5, '09:00', 'medica', 'Pterígio', 'sim', 'sim', true, 'sim'),
    ('Ângela Maria Conceição', -1, 8, '10:30', 'medico', 'Calázio', 'sim', null, false, null),
    ('João Pedro Araújo Lima', -1, 12, '08:00', 'medica', 'Facoemulsificação', null, 'sim', true, 'sim'),
    ('Luíza Helena Guimarães', -1, 15, '14:00', 'medico', 'Pterígio', 'sim', 'sim', false, null),
    ('Álvaro Nogueira Brandão', -1, 19, '07:30', 'medica', 'Calázio', null, null, false, null),
    ('Érica Fernandes Monteiro', -1, 22, '11:00', 'medico', 'Facoemulsificação', 'sim', 'sim', true, 'sim'),
    ('Conceição de Jesus Almeida', -1, 26, '15:30', 'medica', 'Pterígio', 'sim', 'sim', false, null),
    ('Paulo Sérgio Cardoso', 0, 1, '07:30', 'medico', 'Facoemulsificação', 'sim', 'sim', true, 'sim'),
    ('Tânia Cristina Barbosa', 0, 2, '09:30', 'medica', 'Calázio', 'sim', null, false, null),
    ('Ícaro Gonçalves Ribeiro', 0, 4, '08:00', 'medico', 'Pterígio', null, 'sim', false, null),
    ('Luiz Inácio Carvalho', 0, 6, '10:00', 'medica', 'Facoemulsificação', 'sim', 'sim', true, 'sim'),
    ('Vitória Assunção Melo', 0, 8, '13:30', 'medico', 'Calázio', 'sim', 'sim', false, null),
    ('Aparecida Batista', 0, 10, '07:00', 'medica', 'Pterígio', 'sim', null, false, null),
    ('Cláudio Roberto Teixeira', 0, 12, '09:00', 'medico', 'Facoemulsificação', 'sim', 'sim', false, 'sim'),
    ('Lúcia Helena Castro', 0, 13, '16:00', 'medica', 'Calázio', null, 'sim', false, null);

create temporary table conferencia_cirurgias on commit drop as
select x.*, p.id as paciente_id, p.telefone_celular,
       (date_trunc('month', current_date) + make_interval(months => x.mes, days => x.dia - 1))::date
           + x.hora as horario,
       (select id from public.users where email = x.medico || '@clinica.local') as profissional
from conferencia_demo x
join public.pacientes p on p.nome = x.paciente;

-- These stay on fixed days of the month while the other demo surgeries move with the calendar:
-- each goes to Sala 1 unless one of those holds it then, else to the first room free.
alter table conferencia_cirurgias add column sala text;
update conferencia_cirurgias x
set sala = (select s.sala
            from (values (1, 'Sala 1'), (2, 'Sala 2'), (3, 'ARCO')) as s (ordem, sala)
            where not exists (
                select 1 from public.cirurgias c
                where c.sala = s.sala and c.horario < x.horario + interval '45 minutes'
                  and c.horario + make_interval(mins => c.duracao) > x.horario)
            order by s.ordem
            limit 1);

alter table conferencia_cirurgias add column id bigint;
with novas as (
    insert into public.cirurgias
        (paciente_id, paciente_nome, telefone_celular, horario, sala, duracao, profissional,
         plano_de_saude, cirurgia, lateralidade, situacao)
    select x.paciente_id, x.paciente, x.telefone_celular, x.horario, x.sala, 45, x.profissional,
           'Vida Plena Saúde-Tabela 2026', x.cirurgia, 'OD', 'Em aberto'
    from conferencia_cirurgias x
    returning id, paciente_nome, horario
)
update conferencia_cirurgias x set id = n.id
from novas n
where n.paciente_nome = x.paciente and n.horario = x.horario;

insert into public.cirurgia_autorizacoes
    (cirurgia_id, plano_de_saude_id, plano_de_saude_nome, plano_de_saude_tabela_id, descricao,
     tipo_procedimento, codigo_tuss, fator, quantidade, quantidade_autorizada, valor, faturar_guia,
     conferido, faturado)
select x.id, ps.id, ps.nome || '-' || pt.descricao, pt.id, pr.descricao, pr.tipo_procedimento,
       pr.codigo_tuss, pr.fator, 1, 1, pr.valor, pr.faturar_guia, x.conferido, false
from conferencia_cirurgias x
join public.plano_de_saude_tabelas pt on pt.descricao = 'Tabela 2026'
join public.plano_de_saude ps on ps.id = pt.plano_de_saude_id and ps.nome = 'Vida Plena Saúde'
join public.plano_de_saude_procedimentos pr on pr.plano_de_saude_tabela_id = pt.id
  and pr.descricao = case x.cirurgia when 'Facoemulsificação' then 'Facoemulsificação com implante de lente intraocular'
                                     when 'Pterígio' then 'Exérese de pterígio'
                                     else 'Consulta oftalmológica' end;

insert into public.cirurgia_taxas
    (cirurgia_id, tipo_cirurgia_taxa_id, descricao, data, valor, cobrar_taxa, taxa_paga)
select x.id, t.id, t.descricao, x.horario::date, t.valor, true, x.taxa = 'pago'
from conferencia_cirurgias x
join public.tipo_cirurgia_taxas t on t.descricao = x.cirurgia
where x.taxa is not null;

-- Paid in two instalments of half the procedure: Pix on the day, the rest by card a week later.
insert into public.cirurgia_pagamento
    (cirurgia_id, cirurgia_autorizacoes_id, tipo_pagamento, data_pagamento, valor, conta,
     imposto_percentual, taxa01_percentual, taxa02_valor, taxa03_valor, pagamento_confirmado)
select x.id, a.id, tp.descricao, x.horario::date + parcela.dias, round(a.valor / 2, 2),
       'Banco do Brasil - conta movimento', tp.impostos_percentual, tp.taxa01_percentual,
       tp.taxa02_valor, tp.taxa03_valor, x.conferido
from conferencia_cirurgias x
join public.cirurgia_autorizacoes a on a.cirurgia_id = x.id
join (values ('Pix', 0), ('Cartão de crédito', 7)) as parcela (tipo, dias) on true
join public.tipo_pagamento tp on tp.descricao = parcela.tipo
where x.pagamento is not null;

insert into public.cirurgia_repasse (cirurgia_id, user_id, valor, repasse_pago, data, observacoes)
select x.id, x.profissional, case x.cirurgia when 'Facoemulsificação' then 900.00 else 350.00 end,
       x.repasse = 'pago', x.horario::date, null
from conferencia_cirurgias x
where x.repasse is not null;

-- The materials of the cataract surgeries, as the room sheet records them.
insert into public.cirurgia_produtos
    (cirurgia_id, produto_id, descricao, conteudo_apresentacao, lote, data_validade, quantidade,
     preco_custo, valor_venda)
select x.id, p.id, p.descricao, p.conteudo_apresentacao, e.lote, e.data_validade, 1,
       e.preco_compra / greatest(e.quantidade, 1), null
from conferencia_cirurgias x
join public.produtos p on p.descricao in ('Lente intraocular dobrável +21,0 D',
                                          'Viscoelástico hialuronato de sódio 1%')
join lateral (select lote, data_validade, preco_compra, quantidade from public.produtos_entrada
              where produto_id = p.id order by id desc limit 1) e on true
where x.cirurgia = 'Facoemulsificação';

-- The payout of the first surgery was paid: its payments are settled too.
update public.cirurgia_pagamento set repasse_pago = true
where cirurgia_id in (select id from conferencia_cirurgias where repasse = 'pago');

commit;
