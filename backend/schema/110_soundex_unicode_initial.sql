-- The phonetic code upper-cases the word's first character by Unicode rules, whatever the
-- database's locale: "álvaro" and "ângela" give "Á416" and "Â524", as the client computes them
-- when it searches, so a name typed in lower case finds its patient. The stored codes are
-- computed again.
create or replace function public.soundex_ptbr(word text) returns text
language plpgsql immutable parallel safe
as $$
declare
    first text;
    rest bytea;
    code text := '';
    last_digit text := '';
    digit text;
    b int;
begin
    if word is null then
        return null;
    end if;
    if word = '' then
        return '0000';
    end if;
    -- ICU's root locale: the same case mapping on every database, whatever its own locale.
    first := upper(left(word, 1) collate "und-x-icu");
    rest := convert_to(substr(word, 2), 'UTF8');
    for i in 0 .. length(rest) - 1 loop
        exit when length(code) >= 3;
        b := get_byte(rest, i);
        if b >= 97 and b <= 122 then
            b := b - 32;
        end if;
        digit := case chr(b)
            when 'B' then '1' when 'F' then '1' when 'P' then '1' when 'V' then '1'
            when 'C' then '2' when 'G' then '2' when 'J' then '2' when 'K' then '2'
            when 'Q' then '2' when 'S' then '2' when 'X' then '2' when 'Z' then '2'
            when 'D' then '3' when 'T' then '3'
            when 'L' then '4'
            when 'M' then '5' when 'N' then '5'
            when 'R' then '6'
            when 'H' then 'h' when 'W' then 'h' when 'Y' then 'h'
            else ''
        end;
        if digit = 'h' then
            continue;
        end if;
        if digit <> '' and digit <> last_digit then
            code := code || digit;
        end if;
        last_digit := digit;
    end loop;
    return first || rpad(code, 3, '0');
end
$$;

-- The trigger on the name computes every code again.
update public.pacientes set nome = nome;
