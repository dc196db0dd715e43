-- The record lock covers the whole row. A record belongs to its appointment: nobody moves it to
-- another appointment, patient or agenda, nobody deletes it, and it is created blank, for the
-- appointment's patient, by the pre-exam. Only a change of the appointment's patient carries
-- the record along, so that it stays in the right patient's history.

-- Whether the signed-in user may still write into the consultation `prontuario`: it is theirs,
-- and it is not past noon of the day after the appointment (its date + 36 hours in the clinic's
-- zone), the rule that guards the record's own text. The same rule locks the record window on
-- screen.
create function public.prontuario_editavel(prontuario bigint) returns boolean
language sql stable
set search_path = ''
as $$
    select coalesce(bool_and(r.user_id = auth.uid()
                             and now() <= (g.date + interval '36 hours')
                                          at time zone public.clinic_zone()), false)
      from public.prontuario r
      join public.agendamentos g on g.id = r.agendamento_id
     where r.id = prontuario
$$;
revoke all on function public.prontuario_editavel(bigint) from public, anon;
grant execute on function public.prontuario_editavel(bigint) to authenticated;

-- Nobody moves a record: it stays with its appointment, patient and agenda. Statements made
-- outside a request (the owner's SQL) carry no caller and pass; so does the appointment's own
-- trigger carrying a change of patient.
create function public.prontuario_fica_no_lugar() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is null or pg_trigger_depth() > 1 then
        return new;
    end if;
    if (new.agendamento_id, new.paciente_id, new.agenda_id, new.paciente_nome)
       is distinct from
       (old.agendamento_id, old.paciente_id, old.agenda_id, old.paciente_nome) then
        raise exception 'Um prontuário não pode ser levado a outro agendamento ou paciente.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger prontuario_fica_no_lugar before update on public.prontuario
    for each row execute function public.prontuario_fica_no_lugar();

-- A new record is blank: the appointment, its patient and agenda, and the appointment's
-- professional (or the caller, or nobody) as owner. Everything else is written afterwards,
-- under the lock.
create function public.prontuario_antes_de_inserir() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    g public.agendamentos;
begin
    new.versao := 0;
    if auth.uid() is null then
        return new;
    end if;
    -- A record the appointment has already: the unique key answers, as another station's pre-exam
    -- expects (it reads that record instead).
    if exists (select 1 from public.prontuario where agendamento_id = new.agendamento_id) then
        return new;
    end if;
    select * into g from public.agendamentos where id = new.agendamento_id;
    if not found
       or new.paciente_id is distinct from g.paciente_id
       or new.agenda_id is distinct from g.agenda_id
       or (new.user_id is not null and new.user_id <> auth.uid()
           and new.user_id is distinct from g.user_id)
       or exists (select 1
                    from jsonb_each(to_jsonb(new) - array['id', 'agendamento_id', 'paciente_id',
                                                          'paciente_nome', 'agenda_id', 'user_id',
                                                          'created_at', 'updated_at', 'versao'])
                   where value <> 'null'::jsonb) then
        raise exception 'Um prontuário é criado em branco, para o paciente e a agenda do seu '
                        'agendamento.'
            using errcode = '42501';
    end if;
    new.paciente_nome := g.paciente_nome;
    return new;
end
$$;

create trigger prontuario_antes_de_inserir before insert on public.prontuario
    for each row execute function public.prontuario_antes_de_inserir();

revoke delete on public.prontuario from authenticated;

-- Runs as the schema's owner: the record's lock lets the appointment carry its patient.
create function public.agendamento_leva_prontuario() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
    update public.prontuario
       set paciente_id = new.paciente_id, paciente_nome = new.paciente_nome
     where agendamento_id = new.id
       and (paciente_id, paciente_nome) is distinct from (new.paciente_id, new.paciente_nome);
    return null;
end
$$;
revoke all on function public.agendamento_leva_prontuario() from public, anon, authenticated;

create trigger agendamento_leva_prontuario after update of paciente_id, paciente_nome
    on public.agendamentos
    for each row
    when ((old.paciente_id, old.paciente_nome) is distinct from (new.paciente_id, new.paciente_nome))
    execute function public.agendamento_leva_prontuario();
