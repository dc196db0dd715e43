-- A medicine line, certificate or report stays with the patient and consultation it was written
-- for: nobody moves it to another patient or consultation, and nobody writes one into a
-- consultation for another patient than the consultation's. Only a change of the appointment's
-- patient carries them, with the record, so that they stay in the right patient's history.
create or replace function public.documento_do_prontuario_bloqueio() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    -- Statements made outside a request (the owner's SQL) carry no caller and pass; so does the
    -- appointment's own trigger carrying a change of patient.
    if auth.uid() is null or pg_trigger_depth() > 1 then
        return coalesce(new, old);
    end if;
    if (tg_op = 'UPDATE'
        and (coalesce(new.prontuario_id, 0), new.paciente_id)
            is distinct from (coalesce(old.prontuario_id, 0), old.paciente_id))
       -- A consultation that does not exist is the foreign key's to answer.
       or (tg_op = 'INSERT'
           and exists (select 1
                         from public.prontuario r
                        where r.id = new.prontuario_id
                          and r.paciente_id is distinct from new.paciente_id)) then
        raise exception 'Um documento não pode ser levado a outro paciente ou consulta.'
            using errcode = '42501';
    end if;
    if tg_op = 'INSERT' then
        new.user_id := auth.uid();
        new.created_at := now();
    elsif tg_op = 'UPDATE' then
        new.user_id := old.user_id;
        new.created_at := old.created_at;
    end if;
    if (tg_op <> 'INSERT'
        and not coalesce(public.documento_editavel(old.prontuario_id, old.user_id,
                                                   old.created_at), false))
       or (tg_op <> 'DELETE'
           and not coalesce(public.documento_editavel(new.prontuario_id, new.user_id,
                                                      new.created_at), false)) then
        raise exception 'Os documentos de uma consulta só podem ser alterados pelo seu '
                        'profissional até o meio-dia seguinte à consulta.'
            using errcode = '42501';
    end if;
    return coalesce(new, old);
end
$$;

-- Runs as the schema's owner: the record's and the documents' locks let the appointment carry
-- its patient.
create or replace function public.agendamento_leva_prontuario() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    documentos text;
begin
    update public.prontuario
       set paciente_id = new.paciente_id, paciente_nome = new.paciente_nome
     where agendamento_id = new.id
       and (paciente_id, paciente_nome) is distinct from (new.paciente_id, new.paciente_nome);
    foreach documentos in array array['prontuario_medicamentos', 'prontuario_atestados',
                                      'prontuario_laudos'] loop
        execute format('update public.%I d set paciente_id = $1 from public.prontuario r '
                       'where r.agendamento_id = $2 and d.prontuario_id = r.id '
                       'and d.paciente_id is distinct from $1',
                       documentos)
            using new.paciente_id, new.id;
    end loop;
    return null;
end
$$;
