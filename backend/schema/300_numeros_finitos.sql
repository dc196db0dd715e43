-- A number column takes "NaN", "Infinity" and "-Infinity" as readily as a number: one such value
-- sent by any client turned every total that adds it into NaN, and a NaN passed the rule against
-- negatives (it sorts above every number). Every numeric or floating column of the clinic's
-- tables refuses them. The columns are read from the catalogue at each write, so a column added
-- later is guarded with its table; a table added later gets this trigger in its own migration.
-- As every rule a request can break, a refusal answers 409 (a check would answer 400). Only
-- values a write sets are looked at.
create function public.numeros_finitos() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    depois jsonb := to_jsonb(new);
    antes jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
begin
    -- A NaN or an infinity reaches JSON as a string; a finite number as a number.
    if exists (select from pg_catalog.pg_attribute a
                where a.attrelid = tg_relid and a.attnum > 0 and not a.attisdropped
                  and a.atttypid in ('pg_catalog.numeric'::pg_catalog.regtype,
                                     'pg_catalog.float4'::pg_catalog.regtype,
                                     'pg_catalog.float8'::pg_catalog.regtype)
                  and pg_catalog.jsonb_typeof(depois -> a.attname) = 'string'
                  and (antes is null or antes -> a.attname is distinct from depois -> a.attname))
    then
        raise exception 'Valor inválido.' using errcode = 'PT409';
    end if;
    return new;
end
$$;
revoke all on function public.numeros_finitos() from anon, public;

do $$
declare
    t text;
begin
    for t in
        select distinct c.relname
          from pg_class c
          join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
         where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
           and a.atttypid in ('numeric'::regtype, 'float4'::regtype, 'float8'::regtype)
    loop
        execute format('create trigger numeros_finitos before insert or update on public.%I '
                       'for each row execute function public.numeros_finitos()', t);
    end loop;
end
$$;
