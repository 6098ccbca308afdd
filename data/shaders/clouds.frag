#version 110

// Drifting clouds over a blue sky behind the Info tab's credits. iResolution holds half the canvas size,
// so the canvas spans 0..2 in the scaled coordinates below.
uniform vec3 iResolution;
uniform sampler2D iChannel0;
uniform vec3 iChannelResolution;
uniform float iGlobalTime;

float noise(vec2 p)
{
    // the noise picture is sampled smooth and repeated: a value-noise lattice of its own pixels
    vec2 cell = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    vec2 uv = (cell + f + 0.5) / iChannelResolution.xy;
    return texture2D(iChannel0, uv).x;
}

float clouds(vec2 p)
{
    float sum = 0.0;
    float amplitude = 0.5;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * noise(p);
        p = p * 2.03 + vec2(17.0, 9.0);
        amplitude *= 0.5;
    }
    return sum;
}

void main()
{
    vec2 uv = gl_FragCoord.xy / iResolution.xy;
    vec2 p = uv * vec2(iResolution.x / iResolution.y, 1.0) * 6.0;
    p.x += iGlobalTime * 0.35;
    float density = smoothstep(0.45, 0.80, clouds(p + vec2(0.0, iGlobalTime * 0.05)));
    vec3 sky = mix(vec3(0.55, 0.72, 0.92), vec3(0.20, 0.42, 0.75), uv.y * 0.5);
    vec3 cloud = mix(vec3(1.0), vec3(0.78, 0.80, 0.86), smoothstep(0.6, 1.0, density));
    gl_FragColor = vec4(mix(sky, cloud, density * 0.9), 1.0);
}
