-- The guard against "NaN" and the infinities read the catalogue for every row written: a bank
-- statement of 10,000 lines spent 0.9 s of its 1.4 s in the database on it. A number column
-- reaches JSON as a string only for those three values, so the row's text is looked at first,
-- and only a row that holds one of the three texts (which a text column may hold too) has its
-- columns asked about. The rule and its message are the same.
create or replace function public.numeros_finitos() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    depois jsonb := to_jsonb(new);
    antes jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
begin
    -- Most rows hold none of the three texts: a test of the row's text, which costs no query.
    if pg_catalog.strpos(depois::text, '"NaN"') = 0
       and pg_catalog.strpos(depois::text, 'Infinity"') = 0 then
        return new;
    end if;
    if exists (select from pg_catalog.jsonb_each(depois) e
                where e.value in ('"NaN"'::jsonb, '"Infinity"'::jsonb, '"-Infinity"'::jsonb)
                  and (antes is null or antes -> e.key is distinct from e.value)
                  and exists (select from pg_catalog.pg_attribute a
                               where a.attrelid = tg_relid and a.attname = e.key
                                 and a.atttypid in ('pg_catalog.numeric'::pg_catalog.regtype,
                                                    'pg_catalog.float4'::pg_catalog.regtype,
                                                    'pg_catalog.float8'::pg_catalog.regtype)))
    then
        raise exception 'Valor inválido.' using errcode = 'PT409';
    end if;
    return new;
end
$$;
