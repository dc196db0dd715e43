-- The clinic's time zone. The client writes local times with an hour offset, filters days with
-- bare dates and reads dates out of the returned text, so every session must run in the
-- clinic's zone. A clinic elsewhere changes the zone name here before applying the schema.
create or replace function public.clinic_zone() returns text
language sql immutable parallel safe
as $$ select 'America/Sao_Paulo'::text $$;

do $$
begin
    execute format('alter database %I set timezone to %L', current_database(), public.clinic_zone());
end
$$;
set timezone to 'America/Sao_Paulo';
