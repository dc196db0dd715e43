set client_encoding = 'UTF8';
-- Bank-statement lines of the two active accounts, dated from the day the demo is loaded: a few
-- today, the rest earlier in the month (never before its first day, but on the first, when the
-- month has no earlier day, on the day before), some already classified.
-- The November statement of the Itaú account is in extrato-demo.ofx, for the import.
-- Each line names its account where the schema has lines name one; a database seeded before
-- that takes the account when it is brought up to date, as a clinic's stored lines do.
create temporary table demo_extrato as
select banco, agencia, numero,
       case when dias = 0 then current_date
            else least(greatest(current_date - dias, date_trunc('month', current_date)::date),
                       current_date - 1) end as data,
       descricao, documento, valor, 0 as saldo, fitid, obs, local_da_despesa, tipo_de_despesa,
       condominio
from (values
    ('341', '0987', '12345-6', 0, 'PIX RECEBIDO CONSULTA PARTICULAR', '', 350.00, 'DEMO341-01',
     null, null, null, false),
    ('341', '0987', '12345-6', 0, 'TARIFA PACOTE SERVIÇOS', '', -54.90, 'DEMO341-02',
     'Tarifa mensal', 'Administração', 'Impostos', false),
    ('341', '0987', '12345-6', 0, 'CHEQUE COMPENSADO', '000912', -4800.00, 'DEMO341-03',
     'Aluguel da sala 1204', 'Clínica', 'Aluguel', true),
    ('001', '1234', '56789-0', 0, 'TED RECEBIDA UNIMED', '', 1875.40, 'DEMO001-01',
     null, null, null, false),
    ('001', '1234', '56789-0', 0, 'BOLETO MATERIAIS CIRÚRGICOS', '', -1520.35, 'DEMO001-02',
     null, 'Centro cirúrgico', 'Materiais cirúrgicos', false),
    ('341', '0987', '12345-6', 3, 'PAGTO ELETRÔNICO ENERGIA ELÉTRICA', '', -389.90, 'DEMO341-04',
     'Conta de outubro', 'Clínica', 'Manutenção de equipamentos', false),
    ('341', '0987', '12345-6', 6, 'CARTÃO CRÉDITO REDE', '', 2780.00, 'DEMO341-05',
     null, null, null, false),
    ('001', '1234', '56789-0', 8, 'DARF IMPOSTOS FEDERAIS', '', -2310.77, 'DEMO001-03',
     null, 'Administração', 'Impostos', false),
    ('001', '1234', '56789-0', 12, 'FOLHA DE PAGAMENTO', '', -15400.00, 'DEMO001-04',
     'Salários do mês', 'Administração', 'Salários', false),
    ('001', '1234', '56789-0', 15, 'CONDOMÍNIO SALA 1204', '', -950.00, 'DEMO001-05',
     null, 'Clínica', null, true)
) as l (banco, agencia, numero, dias, descricao, documento, valor, fitid, obs, local_da_despesa,
        tipo_de_despesa, condominio);

do $$
begin
    if exists (select from pg_catalog.pg_attribute
                where attrelid = 'public.extrato'::regclass and attname = 'conta_id'
                  and not attisdropped) then
        insert into public.extrato
            (conta_id, banco, agencia, numero, data, descricao, documento, valor, saldo, fitid,
             obs, local_da_despesa, tipo_de_despesa, condominio)
        select c.id, l.*
          from demo_extrato l
          join public.contas_recebimento c
            on (c.banco, c.agencia, c.numero) = (l.banco, l.agencia, l.numero);
    else
        insert into public.extrato
            (banco, agencia, numero, data, descricao, documento, valor, saldo, fitid, obs,
             local_da_despesa, tipo_de_despesa, condominio)
        select * from demo_extrato;
    end if;
end
$$;

drop table demo_extrato;
