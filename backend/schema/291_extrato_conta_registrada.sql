-- A statement line is keyed by the clinic's registered account and by its description as a
-- person compares it. Before, the line kept the branch as the file wrote it, and one bank exports
-- one account's branch with and without its check digit ("1234" and "1234-5"): the days both
-- exports hold were stored twice. And the description was compared as exact text, so a
-- re-export in another encoding, case or spacing stored each line again.
--
-- The stored lines take their account's bank and branch (the account found as the program finds
-- it: the same number and the same bank code, leading zeros aside; a line that names no bank, by
-- the one account of its number). A line that then repeats another (a copy the old key let in)
-- keeps its row and classification and takes the next free ocorrencia; its id and the id it
-- repeats go to extrato_copias, which only the database owner reads, so the clinic looks at both
-- and deletes the unclassified copy itself. Nothing is deleted here.

create table public.extrato_copias (
    id bigint primary key,
    repete bigint not null,
    created_at timestamptz not null default now()
);
revoke all on public.extrato_copias from public, anon, authenticated;
alter table public.extrato_copias enable row level security;
do $$
begin
    -- A hosted project grants its server-side role every new table of the schema.
    if exists (select from pg_roles where rolname = 'service_role') then
        revoke all on public.extrato_copias from service_role;
    end if;
end
$$;

alter table public.extrato drop constraint extrato_linha_key;

-- Accents folded, lower case, the ASCII blanks collapsed and trimmed; the client folds a
-- description the same way before it counts a statement's repeated lines.
alter table public.extrato add column descricao_chave text generated always as (
    btrim(regexp_replace(lower(public.sem_acentos(descricao)), '[ \t\n\r\f\v]+', ' ', 'g'))
) stored;

do $$
declare
    copias integer;
begin
    with conta as (
        select e.id, coalesce(c.banco, e.banco) as banco, coalesce(c.agencia, e.agencia) as agencia,
               e.numero, e.descricao_chave, e.fitid, e.documento, e.data, e.valor, e.ocorrencia
          from public.extrato e
          left join lateral (
              -- Only an account the line points at alone; two accounts of one bank and number
              -- leave the line as it is.
              select min(r.banco) as banco, min(r.agencia) as agencia
                from public.contas_recebimento r
               where r.numero = e.numero
                 and (e.banco = ''
                      or case when r.banco ~ '^[0-9]+$' and e.banco ~ '^[0-9]+$'
                              then ltrim(r.banco, '0') = ltrim(e.banco, '0')
                              else r.banco = e.banco end)
              having count(*) = 1
          ) c on true
    ),
    vez as (
        select conta.*,
               row_number() over (partition by banco, agencia, numero, descricao_chave, fitid,
                                  documento, data, valor, ocorrencia order by id) as n,
               first_value(id) over (partition by banco, agencia, numero, descricao_chave, fitid,
                                     documento, data, valor, ocorrencia order by id) as primeira,
               max(ocorrencia) over (partition by banco, agencia, numero, descricao_chave, fitid,
                                     documento, data, valor) as maior
          from conta
    ),
    copia as (
        select id, primeira,
               maior + row_number() over (partition by banco, agencia, numero, descricao_chave,
                                          fitid, documento, data, valor
                                          order by ocorrencia, id)::integer as ocorrencia
          from vez
         where n > 1
    ),
    anotada as (
        insert into public.extrato_copias (id, repete)
        select id, primeira from copia
    )
    update public.extrato e
       set banco = v.banco, agencia = v.agencia, ocorrencia = coalesce(c.ocorrencia, e.ocorrencia)
      from vez v
      left join copia c on c.id = v.id
     where e.id = v.id
       and (e.banco, e.agencia, e.ocorrencia)
           is distinct from (v.banco, v.agencia, coalesce(c.ocorrencia, e.ocorrencia));

    select count(*) into copias from public.extrato_copias;
    raise notice 'extrato: % linhas repetem outra; veja public.extrato_copias', copias;
end
$$;

alter table public.extrato
    add constraint extrato_linha_key
    unique (banco, agencia, numero, descricao_chave, fitid, documento, data, valor, ocorrencia);
