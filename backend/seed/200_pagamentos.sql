-- Demo payments and insurer guides: two private surgeries to receive (today and 20 days ago), a
-- Pix of today, a card in three open instalments (last month, this one, next one), the billed
-- surgery's confirmed payment with a deduction and one whose payout was paid, and the guides of
-- two insured surgeries (Irene Gomes's with two procedures on its guide and a third without).
set client_encoding = 'UTF8';
begin;

-- What a private patient pays the clinic directly is never billed through a guide.
update public.plano_de_saude_procedimentos pr
set faturar_guia = false
from public.plano_de_saude_tabelas pt
where pt.id = pr.plano_de_saude_tabela_id and pt.descricao = 'Valores da clínica';

create temporary table particulares_demo (
    paciente text, dia integer, hora time, sala text, duracao integer, cirurgia text,
    lateralidade text, procedimento text
) on commit drop;
insert into particulares_demo values
    ('Lúcia Helena Castro', 0, '15:00', 'Sala 2', 45, 'Pterígio', 'OD', 'Exérese de pterígio'),
    ('Paulo Sérgio Cardoso', -20, '08:00', 'Sala 1', 60, 'Facoemulsificação', 'OE',
     'Facoemulsificação com implante de lente intraocular');

insert into public.cirurgias
    (paciente_id, paciente_nome, telefone_celular, horario, sala, duracao, profissional,
     plano_de_saude, cirurgia, lateralidade, situacao)
select p.id, p.nome, p.telefone_celular, (current_date + x.dia) + x.hora, x.sala, x.duracao,
       (select id from public.users where email = 'medico@clinica.local'),
       'Particular-Valores da clínica', x.cirurgia, x.lateralidade, 'Em aberto'
from particulares_demo x
join public.pacientes p on p.nome = x.paciente;

insert into public.cirurgia_autorizacoes
    (cirurgia_id, plano_de_saude_id, plano_de_saude_nome, plano_de_saude_tabela_id, descricao,
     tipo_procedimento, codigo_tuss, fator, quantidade, quantidade_autorizada, valor, faturar_guia,
     faturamento_situacao)
select c.id, ps.id, ps.nome || '-' || pt.descricao, pt.id, pr.descricao, pr.tipo_procedimento,
       pr.codigo_tuss, pr.fator, 1, 1, pr.valor, pr.faturar_guia, 'Em aberto'
from particulares_demo x
join public.cirurgias c on c.paciente_nome = x.paciente
  and c.plano_de_saude = 'Particular-Valores da clínica'
join public.plano_de_saude_tabelas pt on pt.descricao = 'Valores da clínica'
join public.plano_de_saude ps on ps.id = pt.plano_de_saude_id
join public.plano_de_saude_procedimentos pr on pr.plano_de_saude_tabela_id = pt.id
  and pr.descricao = x.procedimento;

-- Each payment copies its payment type's rates, as the receipt does.
create temporary table pagamentos_demo (
    paciente text, plano text, tipo text, data date, valor numeric, deducao numeric,
    conta text, confirmado boolean, repasse_pago boolean, observacoes text
) on commit drop;
insert into pagamentos_demo values
    ('Lúcia Helena Castro', 'Particular-Valores da clínica', 'Pix', current_date, 400.00, 0,
     'Itaú - conta clínica', false, false, 'Entrada'),
    ('Paulo Sérgio Cardoso', 'Particular-Valores da clínica', 'Cartão de crédito',
     (current_date - interval '1 month')::date, 1325.00, 0, 'Itaú - conta clínica', false, false,
     'Parcela 1 de 3'),
    ('Paulo Sérgio Cardoso', 'Particular-Valores da clínica', 'Cartão de crédito', current_date,
     1325.00, 0, 'Itaú - conta clínica', false, false, 'Parcela 2 de 3'),
    ('Paulo Sérgio Cardoso', 'Particular-Valores da clínica', 'Cartão de crédito',
     (current_date + interval '1 month')::date, 1325.00, 0, 'Itaú - conta clínica', false, false,
     'Parcela 3 de 3'),
    ('Sebastião Rodrigues', 'Vida Plena Saúde-Tabela 2026', 'Convênio', current_date - 5, 180.00,
     30.00, 'Banco do Brasil - conta movimento', true, false, 'Glosa parcial'),
    ('Sebastião Rodrigues', 'Vida Plena Saúde-Tabela 2026', 'Dinheiro', current_date - 20, 50.00,
     0, 'Banco do Brasil - conta movimento', true, true, 'Repasse já pago');

insert into public.cirurgia_pagamento
    (cirurgia_id, cirurgia_autorizacoes_id, tipo_pagamento, data_pagamento, valor, deducao, conta,
     observacoes, imposto_percentual, taxa01_percentual, taxa02_valor, taxa03_valor,
     pagamento_confirmado, repasse_pago)
select c.id, (select min(a.id) from public.cirurgia_autorizacoes a where a.cirurgia_id = c.id),
       t.descricao, x.data, x.valor, x.deducao, x.conta, x.observacoes, t.impostos_percentual,
       t.taxa01_percentual, t.taxa02_valor, t.taxa03_valor, x.confirmado, x.repasse_pago
from pagamentos_demo x
join public.cirurgias c on c.paciente_nome = x.paciente and c.plano_de_saude = x.plano
join public.tipo_pagamento t on t.descricao = x.tipo;

-- Irene Gomes's surgery: two more procedures billed by guide, one still without a guide.
insert into public.cirurgia_autorizacoes
    (cirurgia_id, plano_de_saude_id, plano_de_saude_nome, plano_de_saude_tabela_id, descricao,
     tipo_procedimento, codigo_tuss, fator, quantidade, quantidade_autorizada, valor, faturar_guia,
     faturamento_situacao)
select c.id, ps.id, ps.nome || '-' || pt.descricao, pt.id, pr.descricao, pr.tipo_procedimento,
       pr.codigo_tuss, pr.fator, 1, 1, pr.valor, true, 'Em aberto'
from public.cirurgias c
join public.plano_de_saude_tabelas pt on pt.descricao = 'Tabela 2026'
join public.plano_de_saude ps on ps.id = pt.plano_de_saude_id
join public.plano_de_saude_procedimentos pr on pr.plano_de_saude_tabela_id = pt.id
  and pr.descricao in ('Biometria ultrassônica', 'Mapeamento de retina')
where c.paciente_nome = 'Irene Gomes';

-- One guide for each of two insured surgeries of today.
insert into public.cirurgia_guia_sadt
    (paciente_id, cirurgia_id, "3_numero_guia_principal", "4_data_autorizacao", "5_senha",
     "6_data_validade_senha", "7_numero_guia_operadora", "8_numero_carteira",
     "9_validade_carteira", "10_nome")
select c.paciente_id, c.id, g.principal, current_date - 7, g.senha, current_date + 23, g.operadora,
       g.carteira, current_date + 365, upper(c.paciente_nome)
from (values ('Irene Gomes', '2026000123', 'A7K2P9', '88001234', '0123 4567 8901 2345'),
             ('Antônio Ferreira dos Santos', '2026000124', 'B3M8Q1', '88001235',
              '0123 4567 8901 9876')) as g (paciente, principal, senha, operadora, carteira)
join public.cirurgias c on c.paciente_nome = g.paciente and c.horario::date = current_date;

-- On each guide: Antônio's procedure, and Irene's surgery and biometry; her retina map waits.
update public.cirurgia_autorizacoes a
set guia_numero = g.id::text
from public.cirurgia_guia_sadt g
where g.cirurgia_id = a.cirurgia_id and a.faturar_guia
  and a.descricao <> 'Mapeamento de retina';

commit;
